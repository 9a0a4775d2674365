#pragma once
// What a command line shows of itself wherever it is shown (protocol, standard output, a
// profile's preview, message boxes): the passwords of its /P switches never.

#include <string>
#include <string_view>
#include <vector>

namespace kelv {

// Cuts a command line into the program and its arguments as the started program receives
// them (SplitCommandLine of platform/ProcessStart.h).
using CommandLineSplitter = std::vector<std::string> (*)(std::string_view);

// The line as written, but for each argument that `split` gives as "/P" or "/p" followed by
// anything: the whole argument, as written (its quotes and backslashes included), becomes
// "/P****" ("/p****" for the lower-case switch). A bare "/P" and the program itself stay, and
// so does every other byte.
//
//   "/opt/1cv7s" CONFIG /NAdmin /Psecret /@"a.prm"  ->  ... /NAdmin /P**** /@"a.prm"
//   ... "/Psec ret" /D                              ->  ... /P**** /D
//   ... /"Psec ret"                                 ->  ... /P****
//   ... /N\"Admin /Psecret                          ->  ... /N\"Admin /P****
//   ... "/home/x/PRM/a.prm"                         ->  unchanged (the argument is no switch)
std::string MaskPasswordArguments(std::string_view commandLine, CommandLineSplitter split);

// True for an argument value that carries a password: "/P" or "/p" and at least one more byte.
bool IsPasswordArgument(std::string_view argument);

}  // namespace kelv
