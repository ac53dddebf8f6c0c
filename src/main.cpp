#include "core/quom.h"

int main(int argc, char** argv) {
    return quom::run(argc, argv);
}
