#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sh {

// The buffers a thread reuses from one capture to the next, so that a steady run of screenshots
// touches no fresh pages: a fresh buffer costs a page fault for every 4 KiB written, as much as the
// writing itself. Each large buffer on a screenshot's way is one the same thread, or the same
// capture session, wrote before. The DXGI session writes each desktop image into the pixel buffer
// of its last frame that no request holds any more (`FrameRecycler`); a GDI copy goes through the
// thread's DIB section, kept with the GDI objects of the rectangle it copied last
// (gdi_capture.cpp). The JPEG encoder shrinks an image into `scaled_image`, compresses strips into
// the strip buffers the strip compression keeps per thread (capture/image/jpeg_encoder.cpp,
// strip_compression.cpp; a kept encoding holds its own) and writes the JPEG into `jpeg`, the buffer of the thread's last JPEG; the
// JPEG's base64 text goes into the reply text (`take_reply_text`), the buffer of the large part of
// the last reply the thread sent. Once the reply is written, the JPEG's buffer comes back as
// `jpeg`, and after the connection has sent the reply, its body hands the base64 text back
// (`keep_reply_text`, from `HttpBody::recycle`). A preview keeps its JPEG and base64 text with it
// while it is stored, so each preview writes into memory of its own.
struct ThreadBuffers {
  std::vector<std::uint8_t> jpeg;
  std::vector<std::uint8_t> scaled_image;
  std::string reply_text;  // taken and kept through the two functions below
};

// The calling thread's buffers.
ThreadBuffers& this_thread_buffers();

// The kept reply text, empty, or an empty string when none is kept.
std::string take_reply_text();

// Keeps the buffer of `text`, a reply part whose bytes have gone out, when it is large (64 KiB or
// more) and larger than the one kept; smaller texts come and go through the allocator's own free
// lists without touching new pages.
void keep_reply_text(std::string&& text);

}  // namespace sh
