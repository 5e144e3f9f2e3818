#pragma once
// The process-wide state a fuzz target needs, set up once: the main loop on a manual clock, a private home, the
// default settings and a key window, with a transport that answers every request at once with the input bytes.

#include <string>

namespace selvaro::fuzz {

// Call at the start of every input; the first call sets everything up.
void bootOnce();
// The bytes the next request is answered with, and the reply's content type.
void answerWith(std::string body, std::string contentType);
// Runs what the input queued and lets timed prompts expire, so nothing piles up between inputs.
void settle();

}  // namespace selvaro::fuzz
