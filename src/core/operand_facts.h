// What the one-scan split of an operand field learns about each operand as
// it passes over its characters, handed on to the operand reader so that it
// does not walk them again.
#pragma once

namespace quom {

// Facts of an operand that split_plain_operands (source/scan.cpp) took: the
// text has no white space around it, no quote, and its parentheses balance
// with none closing before it opens (the split gives up on anything else).
struct operand_facts {
    // The comma, comment or line end after the operand and the blanks that
    // follow it: where the expression parser stops when it reads the operand
    // where it stands, to its end.
    const char* after = nullptr;
    // Whether the parenthesis at the operand's first character closes at its
    // last: "(hl)", "(ix+(2*3))", not "(1)+(2)".
    bool enclosed = false;
};

}  // namespace quom
