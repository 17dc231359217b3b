// The application-wide cursor table.
#include "platform/Cursors.hpp"

namespace quorvadel {

const TCursorImage* TCursorTable::Get(TCursor Id) const {
  if (Id == crDefault) return nullptr;
  const auto It = FEntries.find(Id);
  return It == FEntries.end() ? nullptr : It->second;
}

void TCursorTable::Set(TCursor Id, const TCursorImage* Image) {
  // Id 0 always means the default cursor, so nothing is kept under it.
  if (Id == crDefault || Image == nullptr) {
    FEntries.erase(Id);
    return;
  }
  FEntries[Id] = Image;
}

TCursorTable& ScreenCursors() {
  // Built on first use, so start-up code of any unit may fill it.
  static TCursorTable Table;
  return Table;
}

}  // namespace quorvadel
