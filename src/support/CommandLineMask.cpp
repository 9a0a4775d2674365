#include "support/CommandLineMask.h"

#include <array>

// Where each argument stands in the text is found with the splitter itself, so that the masker
// can never read quotes differently from what starts the program. The splitter reads from left
// to right and never takes an argument back: the number of arguments it finds in the first L
// bytes grows with L, and an argument begins at the byte where that number goes up. Between two
// arguments stand only the bytes the splitter skips as blanks.

namespace kelv {
namespace {

using Arguments = std::vector<std::string>;

size_t CountIn(std::string_view line, size_t length, CommandLineSplitter split) {
    return split(line.substr(0, length)).size();
}

// The first byte of argument `index`, which lies at or after `from`: the shortest prefix that
// holds index + 1 arguments ends with it.
size_t StartOf(std::string_view line, size_t index, size_t from, CommandLineSplitter split) {
    // Arguments are short: the end of the search is found by doubling steps first.
    size_t low = from + 1;
    size_t high = line.size();  // CountIn(line, high) > index is known
    for (size_t step = 1; low + step < high; step *= 2) {
        if (CountIn(line, low + step, split) > index) {
            high = low + step;
            break;
        }
        low += step + 1;
    }
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (CountIn(line, middle, split) > index)
            high = middle;
        else
            low = middle + 1;
    }
    return low - 1;
}

// The bytes the splitter skips between two arguments, asked once per splitter.
const std::array<bool, 256>& Separators(CommandLineSplitter split) {
    thread_local CommandLineSplitter askedOf = nullptr;
    thread_local std::array<bool, 256> separators{};
    if (askedOf == split) return separators;
    askedOf = split;
    for (int b = 0; b < 256; ++b) {
        std::string probe = "p x";
        probe += static_cast<char>(b);
        probe += 'y';
        separators[static_cast<size_t>(b)] = split(probe).size() == 3;
    }
    return separators;
}

struct Span {
    size_t begin = 0;
    size_t end = 0;
};

std::vector<Span> ArgumentSpans(std::string_view line, const Arguments& arguments,
                                CommandLineSplitter split) {
    const std::array<bool, 256>& separators = Separators(split);
    auto isSeparator = [&](char c) { return separators[static_cast<unsigned char>(c)]; };
    auto trimmedEnd = [&](size_t begin, size_t end) {
        while (end > begin && isSeparator(line[end - 1])) --end;
        return end;
    };
    std::vector<Span> spans(arguments.size());
    size_t from = 0;
    for (size_t k = 0; k < arguments.size(); ++k) {
        spans[k].begin = StartOf(line, k, from, split);
        from = spans[k].begin;
        if (k > 0) spans[k - 1].end = trimmedEnd(spans[k - 1].begin, spans[k].begin);
    }
    if (!arguments.empty()) {
        // Blanks at the very end belong to the last argument when they stand inside its quotes.
        Span& last = spans.back();
        const size_t trimmed = trimmedEnd(last.begin, line.size());
        const Arguments cut = split(line.substr(0, trimmed));
        last.end = cut == arguments ? trimmed : line.size();
    }
    return spans;
}

std::string Replacement(std::string_view argument) {
    return argument[1] == 'p' ? "/p****" : "/P****";
}

// The same arguments written plainly: each in quotes, with the backslashes and quotes inside
// escaped so that the splitter gives them back.
std::string Quoted(std::string_view argument) {
    std::string out = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

Arguments Masked(const Arguments& arguments) {
    Arguments masked = arguments;
    for (size_t k = 1; k < masked.size(); ++k)
        if (IsPasswordArgument(masked[k])) masked[k] = Replacement(masked[k]);
    return masked;
}

}  // namespace

bool IsPasswordArgument(std::string_view argument) {
    return argument.size() > 2 && argument[0] == '/' && (argument[1] == 'P' || argument[1] == 'p');
}

std::string MaskPasswordArguments(std::string_view commandLine, CommandLineSplitter split) {
    const Arguments arguments = split(commandLine);
    bool anyPassword = false;
    for (size_t k = 1; k < arguments.size(); ++k) anyPassword |= IsPasswordArgument(arguments[k]);
    if (!anyPassword) return std::string(commandLine);

    const std::vector<Span> spans = ArgumentSpans(commandLine, arguments, split);
    std::string shown;
    shown.reserve(commandLine.size());
    size_t written = 0;
    for (size_t k = 1; k < arguments.size(); ++k) {
        if (!IsPasswordArgument(arguments[k])) continue;
        shown.append(commandLine.substr(written, spans[k].begin - written));
        shown += Replacement(arguments[k]);
        written = spans[k].end;
    }
    shown.append(commandLine.substr(written));

    // The result must split into the same arguments with the passwords replaced. Should it
    // not (a splitter that reads some line otherwise than assumed above), the arguments are
    // written out plainly instead: a changed spelling, but never a password.
    const Arguments expected = Masked(arguments);
    if (split(shown) == expected) return shown;
    // The program is read up to its closing quote, without escapes.
    std::string plain =
        expected[0].find('"') == std::string::npos ? "\"" + expected[0] + "\"" : expected[0];
    for (size_t k = 1; k < expected.size(); ++k) plain += " " + Quoted(expected[k]);
    return plain;
}

}  // namespace kelv
