#pragma once

// A plug-in is C++ built apart from the host, and an exception it lets out
// of a call would unwind through the host's frames into whatever
// application called the kit, taking it down. So every call into plug-in
// code is made inside a try block whose catch-all turns the exception into
// a refusal, and logs or keeps this text of it.

#include <string>

namespace kvcal {

// The text of the exception being handled: what() of a standard exception,
// a fixed text for anything else. Only valid inside a catch block.
std::string currentExceptionText();

} // namespace kvcal
