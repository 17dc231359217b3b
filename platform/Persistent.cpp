/*
 * Resolves assignments in two steps: the base Assign asks the source's AssignTo to do the copying,
 * and the base AssignTo raises EConvertError naming both classes.
 */
#include "platform/Persistent.hpp"

#include "platform/Exceptions.hpp"

namespace quorvadel {

void TPersistent::Assign(const TPersistent* Source) {
  if (Source != nullptr) {
    Source->AssignTo(this);
    return;
  }
  throw EConvertError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* Dest) const {
  const std::string DestName = Dest != nullptr ? Dest->ClassName() : std::string("nil");
  throw EConvertError("Cannot assign a " + ClassName() + " to a " + DestName);
}

}  // namespace quorvadel
