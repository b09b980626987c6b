// border-presets FOLDER: draws the starter set of preset borders into FOLDER
// (the "边框" folder beside the program). Exit code 0 when every file was
// written, 1 with the reason on standard error otherwise.
#include <cstdio>

#include "border/starter_presets.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: border-presets FOLDER\n");
        return 2;
    }
    auto written = border::WriteStarterCatalogue(argv[1]);
    if (!written.ok()) {
        std::fprintf(stderr, "%s\n", written.failure().message.c_str());
        return 1;
    }
    if (const std::string warning = written.value().Take(); !warning.empty())
        std::fprintf(stderr, "%s\n", warning.c_str());
    return 0;
}
