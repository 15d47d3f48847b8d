// The program's entry: the standard streams made safe, the command line read and answered, then
// the scene shown in a window of its own. Which variant it is depends on the variant file linked.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/glut_window.h"
#include "app/os_process.h"
#include "render/image_lookup.h"

int main(int argc, char** argv) {
    const int closedStreams = openClosedStandardStreams();
    const std::string program = invokedProgramName();
    const CommandLine line = readCommandLine(program, argc, argv);
    switch (line.action) {
    case CommandLine::Action::refuse:
        std::fprintf(stderr, "%s\n", line.problem.c_str());
        return 2;
    case CommandLine::Action::help:
        return printInfo(program, usageText(program, runningImageDataFolder()),
                         (closedStreams & 2) != 0);
    case CommandLine::Action::version:
        return printInfo(program, versionText(), (closedStreams & 2) != 0);
    case CommandLine::Action::run:
        break;
    }
    return runToolkitWindow(program, line, argv);
}
