# The trial's own permitted conversions: one the trial makes, which the
# wall lets be, and one it no longer makes, which the wall reports.
permite(pos/till/CvnVentasPantalla.cpp "model: a field of the sale's line"
  "valor(\"Id_componente\").toInt()"
  "valor(\"ya_no_esta\").toInt()")
