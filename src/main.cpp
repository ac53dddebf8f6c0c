#include "core/quom.h"

int main(int argc, char** argv) {
    quom::run(argc, argv);
}
