/*
 * A single shared sink whose inherited no-op reports let operations skip null checks.
 */
#include "core/operation.h"

namespace spacelens {

ProgressSink& NoProgress()
{
    static ProgressSink ignored;
    return ignored;
}

} // namespace spacelens
