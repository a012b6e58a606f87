#include <cstdio>
int main() {
    int n = 0;
    int sum = 0; long long a = 0;
    std::scanf("%d", &n);
    for (int i = 0; i < n; ++i) std::scanf("%lld", &a), sum += a;
    std::printf("%d\n", sum);
}
