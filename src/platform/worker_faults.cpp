/*
 * One shared set of worker seams, created on first call.
 */
#include "platform/worker_faults.h"

namespace platform {

WorkerFaults& WorkerFaultSeams() {
    static WorkerFaults seams;
    return seams;
}

}  // namespace platform
