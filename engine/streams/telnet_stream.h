#pragma once

#include <optional>

#include "engine/streams/data_stream.h"
#include "engine/streams/telnet_parser.h"
#include "platform/core/text.h"

namespace harbix {

/// A stream of text lines that end with CR LF, with or without Telnet commands between them.
///
/// A line longer than the output buffer goes out whole: the buffer fills, is sent, and grows only
/// while the peer takes nothing. Text is in the code page both ways, which is UTF-8; a stray byte
/// that is no part of valid UTF-8 comes in as the character that stands for it, and goes out again
/// as that byte.
class CFtpTelnetStream : public CFtpDataStream {
 public:
  using CFtpDataStream::CFtpDataStream;

  /// Once, before the first use. A stream that only writes needs no input buffer.
  void AllocBuffers(size_t input_size, size_t output_size);

  /// The next line without its end, from the buffer or else from what the socket has. Nothing when
  /// no line is complete or the line is empty. Further lines bring a receive event of their own.
  virtual std::optional<CString> ReadLineAvailable();

  /// Takes in what the socket has, as far as there is room, and reads no line. More input, or the
  /// peer's close, brings another receive event.
  void BufferInput() { ReadAvailable(); }

  /// Whether the input buffer is full of a line that therefore can never end.
  bool IsLineTooLong() const;

  void DiscardInput();

  /// Adds the line end, and sends as much as the socket takes.
  void WriteLine(CStringView text);

  bool Flush(bool final) override;

 protected:
  void Reset() override;
  void SetTelnet(bool telnet) { telnet_ = telnet; }

  /// Like `WriteLine`, but leaves the sending to a later call, so that lines can share a write.
  void QueueLine(CStringView text);

  /// Whether the output buffer has `size` bytes free, after sending from it if need be.
  bool MakeRoom(size_t size);

 private:
  void ReadAvailable();
  void ParseInput(Bytes bytes);
  std::optional<CString> ReadLine();
  void WriteData(Bytes bytes);

  /// Queues the bytes, sending from a full buffer and growing one that the socket will not empty.
  void Hold(Bytes bytes);
  void Grow();

  /// The index behind the first CR LF or CR NUL of the input.
  std::optional<size_t> FindLineEnd() const;

  CFifoBuffer input_;
  CFifoBuffer output_;
  CTelnetParser parser_;
  bool telnet_ = false;
};

/// `text` with a question mark for each CR and LF. A name or an argument may hold those, and would
/// then pass for further lines of a reply or a listing.
CString OnOneLine(CStringView text);

}  // namespace harbix
