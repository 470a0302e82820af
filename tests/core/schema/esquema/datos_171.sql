-- Rows of a store still at version 1.71 (on the tables regresa_version.sql
-- leaves), each one what a one-time data fix of the upgrade works on.
INSERT INTO generales (numero_sucursal, nombre_comercial, decimales, rfc, elimina_cotizacion,
  version_corvanta) VALUES ('001', 'Tienda Vieja', 2, 'TVI-850101.A1', 'S', 1.71);
INSERT INTO sucursales (id_sucursal, nombre) VALUES ('001', 'MATRIZ');
-- the global invoice of the day had this code before 2.52
UPDATE movimientos_tipos SET codigo_movimiento = 'YYYY' WHERE codigo_movimiento = 'FAFD';
INSERT INTO cuentas_contables (cuenta_poliza, descripcion, cuenta_transfiere1)
  VALUES ('1101', 'CAJA', '2101');
INSERT INTO cuentas_contables (cuenta_poliza, descripcion) VALUES ('1102', 'BANCOS');
INSERT INTO movimientos_maestro (id_movimiento, sucursal, total_movimiento, total_iva, total_ieps)
  VALUES (10, '001', 116, 16, 0);
INSERT INTO movimientos_facturas (id_movimiento, sucursal, serie_documento, num_documento)
  VALUES (10, '001', 'A', 1);
INSERT INTO clientes (numero_cliente, sucursal, nombre, rfc)
  VALUES (7, '001', 'CLIENTE VIEJO', 'AB&C-800101 X.9');
INSERT INTO ventas_pendientes (id_caja, cajero, fecha_hora, TotalVenta)
  VALUES (2, '0005', '2024-03-07 14:05:09', 10);
INSERT INTO concentrador_estatus (fecha_hora, tabla, proceso) VALUES ('2024-03-07 14:05:09', 'ARTICULOS', 'E');
INSERT INTO fun_grupos (clave_grupo, descripcion, estatus) VALUES ('VIEJO', 'GRUPO VIEJO', 'X');
INSERT INTO fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria)
  VALUES (25, 'FUNCION 25', 'S', 'S');
UPDATE pagos SET pide_lectura_banda = 'S' WHERE cod_pago = 'BAN';
