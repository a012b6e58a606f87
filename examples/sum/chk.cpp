// chk input output answer: the output must be the answer's number.
#include <cstdio>
int main(int, char** argv) {
    long long got = 0, want = 0;
    std::FILE* output = std::fopen(argv[2], "r");
    std::FILE* answer = std::fopen(argv[3], "r");
    if (!output || !answer || std::fscanf(answer, "%lld", &want) != 1) return 3;
    if (std::fscanf(output, "%lld", &got) != 1) { std::fprintf(stderr, "no number\n"); return 1; }
    if (got != want) { std::fprintf(stderr, "expected %lld, got %lld\n", want, got); return 1; }
    return 0;
}
