#pragma once
// The serial barcode scanner's port settings, as every window that opens
// its own scanner port takes them from the configuration.
class QSerialPort;

// Port name, baud rate, data bits (5-8, others leave the port's own), stop
// bits (1 or 2) and parity ("NON" odd, "PAR" even, else none) from the
// process-wide scanner settings.
void ConfiguraPuertoScanner(QSerialPort& puerto);
