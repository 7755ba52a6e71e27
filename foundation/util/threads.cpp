#include "foundation/util/threads.h"

#include <cstdio>
#include <cstdlib>

namespace harbix {

void COwnerThread::FailOwnerCheck() {
  std::fputs("Harbix: an object was used on a thread that does not own it\n", stderr);
  std::abort();
}

}  // namespace harbix
