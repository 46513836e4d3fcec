// Process entry; the switches and the start-up order live in the shell module.
#include "Quelp/shell/AppEntry.h"

int main(int argc, char **argv) {
    return AppEntry::run(argc, argv);
}
