#include "game/app/SVProgram.h"

#include <string>

// The command line as one text: any argument at all means high quality.
int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    if (argc > 1 && commandLine.empty())
        commandLine = " ";
    return Solvane::programMain(commandLine);
}
