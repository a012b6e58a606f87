// Checks, in the Windows build itself, that texts are compiled to the GBK bytes the console
// shows and the archive command line hands to PowerShell. Run under Wine by run_wine_tests.sh
// (there is no GoogleTest for the cross compiler; the table and one loop are all it needs).
#include <cstdio>
#include <cstring>
#include <string>

#include "text/texts.h"

namespace {

struct Case {
    const char* name;
    std::string compiled;  // what the build made of the UTF-8 source
    std::string expected;  // the GBK bytes, spelled out
    size_t characters;     // GBK characters: a byte from 0x81 up starts a two-byte one
};

const Case kCases[] = {
    {"verification answer", ovelan::text::verify_yes, "\xCA\xC7", 1},
    {"key prompt", ovelan::text::press_any_key,
     "\xC7\xEB\xB0\xB4\xC8\xCE\xD2\xE2\xBC\xFC\xBC\xCC\xD0\xF8. . .", 12},
    {"archive command line", ovelan::text::archive_command_line,
     "powershell -Command \"$files = Get-ChildItem -File | Where-Object { @('.in','.out','.ans') "
     "-contains $_.Extension }; if ($files) { Compress-Archive -Path $files.FullName -DestinationPath "
     "'data.zip' -Force } else { Write-Output '"
     "\xCE\xB4\xD5\xD2\xB5\xBD\xBF\xC9\xD1\xB9\xCB\xF5\xB5\xC4\xCE\xC4\xBC\xFE"
     "'; exit 1 }\"",
     248},
};

size_t gbk_characters(const std::string& bytes) {
    size_t count = 0;
    for (size_t i = 0; i < bytes.size(); ++i, ++count) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x81) ++i;
    }
    return count;
}

std::string escaped(const std::string& bytes) {
    std::string out;
    char hex[5];
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

int main() {
    int failures = 0;
    for (const Case& c : kCases) {
        bool same = c.compiled == c.expected;
        size_t characters = gbk_characters(c.compiled);
        if (same && characters == c.characters) {
            std::printf("ok   %s: %zu bytes, %zu characters\n", c.name, c.compiled.size(), characters);
            continue;
        }
        ++failures;
        std::printf("FAIL %s: %zu bytes, %zu characters (expected %zu bytes, %zu characters)\n"
                    "  compiled: %s\n  expected: %s\n",
                    c.name, c.compiled.size(), characters, c.expected.size(), c.characters,
                    escaped(c.compiled).c_str(), escaped(c.expected).c_str());
    }
    return failures == 0 ? 0 : 1;
}
