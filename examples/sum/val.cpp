// n (1..10 in small, 1..1000 in medium, 1..200000), then n integers of at most 10^9 in size,
// one space apart, and a line end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
static int refuse(const char* why) { std::fprintf(stderr, "%s\n", why); return 1; }
static bool number(long long& v, long long low, long long high, int end) {
    char text[32];
    int c, k = 0;
    while ((c = std::getchar()) != EOF && c != end && k < 30) text[k++] = static_cast<char>(c);
    text[k] = '\0';
    char* stop = nullptr;
    v = std::strtoll(text, &stop, 10);
    return c == end && k > 0 && *stop == '\0' && text[0] != '+' && text[0] != ' ' && v >= low && v <= high;
}
int main(int argc, char** argv) {
    long long most = 200000;
    if (argc == 3 && std::strcmp(argv[2], "small") == 0) most = 10;
    if (argc == 3 && std::strcmp(argv[2], "medium") == 0) most = 1000;
    long long n = 0, a = 0;
    if (!number(n, 1, most, '\n')) return refuse("n out of range");
    for (long long i = 0; i < n; ++i) {
        if (!number(a, -1000000000, 1000000000, i + 1 < n ? ' ' : '\n')) return refuse("a number out of range");
    }
    return std::getchar() == EOF ? 0 : refuse("text after the numbers");
}
