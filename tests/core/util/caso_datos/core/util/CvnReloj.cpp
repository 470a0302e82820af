// The clock's own unit may read the system's time. Not compiled.
QDateTime AhoraReloj() { return QDateTime::currentDateTime(); }
