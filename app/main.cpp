// The program's entry point; which variant it is depends on the variant file linked with it.
#include "app/glut_window.h"

int main(int argc, char** argv) {
    return runProgram(argc, argv);
}
