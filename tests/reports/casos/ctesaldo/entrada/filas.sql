update generales set sucursal_matriz = '001', numero_sucursal = '001', hora_inicio_nuevo_dia = '1900-01-01 00:00:00';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into clientes (numero_cliente,sucursal,nombre,dias_credito) values (1,'001','FERRETERIA DEL CENTRO',15);
insert into clientes (numero_cliente,sucursal,nombre,dias_credito) values (2,'001','PAPELERIA NORTE',0);
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('V01','VENTA CREDITO','V');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('ABON','ABONO','V');
insert into movimientos_maestro (id_movimiento,sucursal,num_documento,num_factura) values (50,'001',1001,0);
insert into movimientos_maestro (id_movimiento,sucursal,num_documento,num_factura) values (51,'001',1002,77);
-- a document paid in full: listed with its payment
insert into clientes_cobrar_maestro (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,estatus,importe_cargo,importe_abonado) values ('001',1,'001',50,'G',500,-500);
insert into clientes_cobrar_detalle (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,fecha_opera,cod_movimiento,saldo_afecta,importe_opera) values ('001',1,'001',50,'2024-03-02 10:00:00','V01','1',500);
insert into clientes_cobrar_detalle (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,fecha_opera,cod_movimiento,saldo_afecta,importe_opera) values ('001',1,'001',50,'2024-03-10 12:00:00','ABON','1',-500);
-- an open document with two charge rows and a part payment
insert into clientes_cobrar_maestro (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,estatus,importe_cargo,importe_abonado) values ('001',1,'001',51,'P',300,-100);
insert into clientes_cobrar_detalle (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,fecha_opera,cod_movimiento,saldo_afecta,importe_opera) values ('001',1,'001',51,'2024-03-05 09:00:00','V01','1',200);
insert into clientes_cobrar_detalle (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,fecha_opera,cod_movimiento,saldo_afecta,importe_opera) values ('001',1,'001',51,'2024-03-05 09:30:00','V01','1',100);
insert into clientes_cobrar_detalle (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,fecha_opera,cod_movimiento,saldo_afecta,importe_opera) values ('001',1,'001',51,'2024-03-20 16:00:00','ABDE','2',-100);
-- midnight after the final date: out of the period
insert into clientes_cobrar_maestro (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,estatus,importe_cargo,importe_abonado) values ('001',2,'001',52,'P',80,0);
insert into clientes_cobrar_detalle (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,fecha_opera,cod_movimiento,saldo_afecta,importe_opera) values ('001',2,'001',52,'2024-04-01 00:00:00','V01','1',80);
