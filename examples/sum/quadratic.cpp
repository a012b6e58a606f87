#include <cstdio>
#include <vector>
int main() {
    int n = 0;
    std::scanf("%d", &n);
    std::vector<long long> a(n);
    for (long long& x : a) std::scanf("%lld", &x);
    long long sum = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) sum += i == j ? a[j] : 0;
    std::printf("%lld\n", sum);
}
