#pragma once

// How a file of the device is opened, and what other openers in the process may do meanwhile.

namespace harbix {

enum class Access { Read, Write, ReadWrite };

/// What other openers in this process may do while the file is open.
enum class Sharing { None, Read, ReadWrite };

enum class Creation { OpenExisting, OpenOrCreate, CreateOrTruncate };

struct OpenMode {
  Access access = Access::Read;
  Sharing sharing = Sharing::None;
  Creation creation = Creation::OpenExisting;
  bool text = false;  ///< A note for derived classes: the platform never translates line ends.
};

}  // namespace harbix
