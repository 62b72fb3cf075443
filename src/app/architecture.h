// The architecture of the product the package installs.
#pragma once

// A 64-bit product (CHUNK_ARCHITECTURE) installs on 64-bit Windows only, and
// there in the native view (base/native_view.h): true when the run may go
// on. On 32-bit Windows it says so in the package's message and returns
// false. A 32-bit product is accepted everywhere, as ever.
bool accept_architecture();
