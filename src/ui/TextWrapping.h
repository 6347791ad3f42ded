// Word wrapping of case texts at blanks, in the two measures the panels use. Case text is outside input: a word
// wider than the limit takes a line of its own, so wrapping always ends.
#pragma once

#include <string>
#include <vector>

class Font;

// Each piece (a word, with a blank in front of every word but a line's first) is measured alone and the line's
// running width must stay strictly below the limit. An empty piece between two blanks is a word. No font, no lines.
std::vector<std::string> WrapByPieces(const Font* font, const std::string& text, int limit);

// The whole candidate line (line, blank, word; also while the line is empty) is measured and may reach the limit
// exactly. A first word wider than the limit therefore follows an empty first line. No font, no lines.
std::vector<std::string> WrapByWholeLine(const Font* font, const std::string& text, int limit);
