#pragma once

#include <functional>

// Keeps the window painting and answering while work runs elsewhere: runs an event loop until
// `finished` says the work is done, calling `tick` at once and then every `intervalMs`
// milliseconds (each time after `finished` said no). Returns at once when the work is done before
// the loop would start.
void AnswerUntil(const std::function<bool()>& finished, int intervalMs, const std::function<void()>& tick);
