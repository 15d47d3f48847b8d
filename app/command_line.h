// The program's own command-line options, --help and --version, answered before GLUT or a
// display is touched. No GL here, and no display.
#pragma once

#include <string>

// The usage text of the program invoked as `program`, naming the folder in which its images are
// looked for after the working folder.
std::string usageText(const std::string& program, const std::string& dataFolder);

// The --version line: name and version.
std::string versionText();

// When an argument is -h, --help or --version: prints the answer on standard output and gives
// exit status 0. Otherwise gives -1 and leaves the command line to GLUT.
int answerInfoOption(int argc, char** argv);

// Whether a -geometry option on the command line gives both a width and a height. GLUT keeps
// an unset size from a -geometry that gives only a position, so the caller sets the default
// size again after GLUT has read the command line.
bool geometryGivesSize(int argc, char** argv);
