#pragma once
// Names of serial ports as the settings give them ("COM1", "COM2" ...) and
// the device each one is on this system.
#include <QString>

namespace device {

// The device path of a port name, for QSerialPort::setPortName:
//   - "COMn": the environment variable CORVANTA_COMn when set (a site or a
//     test points a port anywhere, e.g. a USB adapter or a pseudo-terminal),
//     else /dev/COMn when it exists (a udev link), else /dev/ttyS<n-1>;
//   - a path: itself, or its lower-case form when only that exists (the
//     settings may hand it over upper-cased);
//   - anything else: as given (QSerialPort looks it up under /dev).
QString PortLocation(const QString& name);

} // namespace device
