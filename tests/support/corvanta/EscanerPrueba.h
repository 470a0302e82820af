#pragma once
// The serial scanner of the configuration pointed at a pseudo-terminal, as
// the scanner tests read it: 9600 baud, 8 data bits, 1 stop bit, no parity.
#include "core/util/CvnTiposScanner.h"
#include "support/Pty.h"

namespace test {

inline void EscanerEn(const Pty& pty)
{
    gPuertoScaner = pty.name;
    gBaudRatePuertoScaner = 9600;
    gDataBitsPuertoScaner = 8;
    gStopBitsPuertoScaner = 1;
    gParidadPuertoScaner = "NO";
}

} // namespace test
