/// \file
/// The assign protocol of persistent objects: Assign copies from a source,
/// AssignTo lets a source copy itself into a destination.
#pragma once

#include <string>

namespace quorvadel {

class TPersistent {
public:
  TPersistent() = default;
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;
  virtual ~TPersistent() = default;

  /// Copies Source into this object. The base hands the job to the source's
  /// AssignTo, and fails when no class knows how.
  virtual void Assign(const TPersistent* Source);

  /// The class name used in messages ("Cannot assign a TFont to a TPline").
  virtual std::string ClassName() const { return "TPersistent"; }

protected:
  virtual void AssignTo(TPersistent* Dest) const;
  /// The object that owns this one, for the designer's naming; none by default.
  virtual TPersistent* GetOwner() const { return nullptr; }
};

}  // namespace quorvadel

#include <functional>

namespace quorvadel {
/// A bound callback taking the sender.
using TNotifyEvent = std::function<void(TPersistent* Sender)>;
}  // namespace quorvadel
