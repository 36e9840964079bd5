#pragma once
// The engine's one-click scan as the worker runner runs it: one operation
// context in, its reports out through the operation's progress sink.
#include "core/oneclick/oneclick_scan.h"
#include "core/operation.h"

namespace spacelens::gui {

OneclickResults RunOneclick(const OneclickScan& scan, const Operation& op);

} // namespace spacelens::gui
