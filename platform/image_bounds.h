// The bounds of a library that Windows' loader mapped as an image. Its
// resource directory may claim data of any size at any place; only what
// lies inside the mapping may be read.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace tremolo::platform {

// The size of the mapping (the optional header's SizeOfImage), read from
// the headers at its start without a byte outside `headers`; none when
// they are not those of a PE image.
std::optional<std::size_t> MappedImageSize(std::span<const std::byte> headers);

// The `claimed` bytes at `data` when every one of them lies inside
// `image`; empty otherwise.
std::span<const std::byte> BytesInside(std::span<const std::byte> image, const void* data, std::size_t claimed);

}  // namespace tremolo::platform
