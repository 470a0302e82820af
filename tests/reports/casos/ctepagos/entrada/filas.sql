update generales set sucursal_matriz = '001', numero_sucursal = '001', hora_inicio_nuevo_dia = '1900-01-01 00:00:00';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
delete from pagos;
insert into pagos (cod_pago,descripcion) values ('EFE','EFECTIVO');
insert into pagos (cod_pago,descripcion) values ('TAR','TARJETA');
insert into pagos (cod_pago,descripcion) values ('VAL','VALES');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('V01','VENTA MOSTRADOR','V');
insert into clientes (numero_cliente,sucursal,nombre) values (1,'001','FERRETERIA DEL CENTRO');
insert into clientes (numero_cliente,sucursal,nombre) values (2,'001','PAPELERIA NORTE');
-- cash 100 and card 50, and a payment on account
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_pago_pesos,cod_movimiento,numero_cliente,sucursal_cliente) values ('001','2024-03-05 21:00:00','C1',1,10,'2024-03-05 10:00:00','EFE',100,'V01',1,'001');
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_pago_pesos,cod_movimiento,numero_cliente,sucursal_cliente) values ('001','2024-03-05 21:00:00','C1',1,11,'2024-03-05 11:00:00','TAR',50,'V01',1,'001');
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_pago_pesos,cod_movimiento,numero_cliente,sucursal_cliente) values ('001','2024-03-06 21:00:00','C1',2,12,'2024-03-06 12:00:00','EFE',30,'ABON',1,'001');
-- a cash pickup never counts
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_pago_pesos,cod_movimiento,numero_cliente,sucursal_cliente) values ('001','2024-03-06 21:00:00','C1',2,13,'2024-03-06 15:00:00','EFE',500,'REC',1,'001');
-- a customer who paid only with vouchers, not chosen
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_pago_pesos,cod_movimiento,numero_cliente,sucursal_cliente) values ('001','2024-03-06 21:00:00','C1',2,14,'2024-03-06 16:00:00','VAL',70,'V01',2,'001');
