#pragma once

#include "engine/streams/ftp_file.h"
#include "engine/streams/telnet_stream.h"

namespace harbix {

/// The stream of a control connection: Telnet is always on, and a text file can go out as the body
/// of a multi-line reply, as many lines at a time as there is room for.
class CFtpMsgStream : public CFtpTelnetStream {
 public:
  explicit CFtpMsgStream(CSocketEx* socket = nullptr);

  /// Prepares a reply whose last line is `final_text`, for `SendLines` to send.
  void BeginMessage(int code, CStringView final_text);

  /// Gives that reply the file's lines to start with. A file that cannot be read gives it none.
  bool OpenFile(CStringView path);

  /// Goes on with the reply, if there is one. True when it is complete and all output has left.
  bool SendLines(int max_lines = 255);

 protected:
  void Reset() override;

 private:
  void SendLine();
  std::optional<CString> ReadFileLine();
  void CloseFile();

  int code_ = 0;
  bool more_ = false;
  CString final_text_;
  CFtpFile file_;
};

}  // namespace harbix
