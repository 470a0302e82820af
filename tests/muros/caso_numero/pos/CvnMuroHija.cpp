// Names no Qt widget: its header's class derives from one through ours.
int TFrmMuroHija::Dias() { return edtDias->text().toInt(); }
