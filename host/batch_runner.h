// Many inputs into one folder at once: the output names, and the files
// shared out among threads.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// --jobs's ceiling: as many outputs as may be staged at once.
inline constexpr unsigned kMaxJobs = 256;

// The processors this process may run on.
unsigned ProcessorCount();

// The input's file name in `folder`, with its extension replaced by
// `extension` unless that is empty.
std::string BatchOutputPath(const std::string& input, const std::string& folder, std::string_view extension);

// Throws UsageError naming two inputs whose outputs would take one name.
void RefuseSharedOutputNames(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);

// work(i) for each i below count, on up to `jobs` threads, the calling
// thread one of them; each index once, in order of start. Returns once
// every index is done. `work` must not throw. When no thread can be
// started the calling thread does it all.
void RunOnThreads(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work);
