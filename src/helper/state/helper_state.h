#pragma once

#include "capture/capture_sources.h"
#include "capture/dxgi_capture.h"
#include "capture/kept_images.h"
#include "capture/wgc_capture.h"
#include "input/clipboard_paste.h"
#include "os/platform.h"
#include "preview/preview_cache.h"
#include "preview/preview_stream.h"

namespace sh {

// What lives as long as the process and is shared by the route handlers and the background
// threads. Made once by the server routine; handlers get references to the parts they use at
// registration. Each part guards itself: the capture sessions behind their own locks (captures
// run on the runtime thread and the preview refresher), the paste behind its own (restores run on
// a thread of its own).
class HelperState {
 public:
  explicit HelperState(os::Platform& platform);
  HelperState(const HelperState&) = delete;
  HelperState& operator=(const HelperState&) = delete;

  // The one DXGI desktop duplication session of the process.
  DxgiCapture dxgi;
  // The Windows Graphics Capture sessions (one window, one monitor) with their frame slots.
  WgcCapture wgc;
  // The kept image of each capture target, so that a capture costs what changed.
  KeptImages kept;
  // What the capture workers reach: the platform, the two session owners and the kept images
  // above.
  CaptureSources capture;
  // The live preview: the cached preview, its settings and the channel of new previews.
  PreviewCache preview;
  // Pastes through the clipboard and the restores of the user's clipboard text that follow them.
  ClipboardPaste paste;
  // The preview stream's sessions, as many as the connection caps allow.
  PreviewStreams preview_streams;
};

}  // namespace sh
