// gen N MAX SEED: n = N, then n numbers from -MAX to MAX.
#include <cstdio>
#include <cstdlib>
#include <random>
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: gen N MAX SEED\n", stderr);
        return 1;
    }
    const int n = std::atoi(argv[1]);
    const long long most = std::atoll(argv[2]);
    std::mt19937_64 random(std::strtoull(argv[3], nullptr, 10));
    std::uniform_int_distribution<long long> value(-most, most);
    std::printf("%d\n", n);
    for (int i = 0; i < n; ++i) std::printf("%lld%c", value(random), i + 1 < n ? ' ' : '\n');
}
