#pragma once
// One copy of the program per card port. The program's UDP socket shares its
// port so that a card simulator can hold one loopback address beside it, but
// a second copy of the program would share it too, and the socket bound last
// would take every reply. So each port has a lock, taken before the bind and
// held until the process ends: an abstract Unix socket named after the port,
// which belongs to the network namespace (copies in other namespaces never
// meet) and goes away with the process however it ends.

#include <cstdint>
#include <string>

namespace cardlink {

// Holds the port's lock from now until the process ends; false when another
// process holds it.
bool HoldCardPortLock(uint16_t port);

// Lets go of every port lock this process holds. Only for a process that runs
// one separate piece of work after another, each with cards of its own (a
// test program between its cases); the program keeps its locks to the end.
void ReleaseCardPortLocks();

// What a copy that cannot have the port says.
std::string CardPortTaken(uint16_t port);

}  // namespace cardlink
