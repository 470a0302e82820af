update generales set sucursal_matriz = '001', numero_sucursal = '001', hora_inicio_nuevo_dia = '1900-01-01 00:00:00';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('CTRL1','CLONAZEPAM 2MG');
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('CTRL2','DIAZEPAM 10MG');
insert into doctores (cedula,nombre,calle,colonia,ciudad,cod_postal,universidad) values ('CED123','DRA. ANA RUIZ','CALLE 1','CENTRO','PUEBLA','72000','UNAM');
insert into motivos_devolucion (cod_motivo,descripcion) values ('R','RECETA EQUIVOCADA');
insert into provedores_maestro (cod_provedor,nombre,direccion,colonia,ciudad,cod_postal) values ('P1','DISTRIBUIDORA','AV 2','NORTE','TLAXCALA','90000');
-- a prescribed sale of two articles (line 1 and 2) on the final date at 23:59
insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento) values (10,'001','V','2024-03-31 23:59:00','V01');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,existencia_articulo) values (10,'001',1,'CTRL1',-1,9);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,existencia_articulo) values (10,'001',2,'CTRL2',-2,18);
insert into movimientos_control_recetas (id_movimiento,sucursal,id_articulo,cedula_doctor,fecha_receta,id_receta) values (10,'001',1,'CED123','2024-03-30 00:00:00',501);
insert into movimientos_control_recetas (id_movimiento,sucursal,id_articulo,cedula_doctor,fecha_receta,id_receta) values (10,'001',2,'CED123','2024-03-30 00:00:00',502);
-- their return in one movement, lines in the opposite order
insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento) values (11,'001','V','2024-03-31 12:00:00','DEV');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,id_movim_cancela,motivo_cancela,codigo_articulo,cantidad,existencia_articulo) values (11,'001',1,10,'R','CTRL2',2,20);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,id_movim_cancela,motivo_cancela,codigo_articulo,cantidad,existencia_articulo) values (11,'001',2,10,'R','CTRL1',1,10);
insert into movimientos_control_recetas (id_movimiento,sucursal,id_articulo,cedula_doctor,fecha_receta,id_receta) values (11,'001',1,'CED123','2024-03-30 00:00:00',0);
insert into movimientos_control_recetas (id_movimiento,sucursal,id_articulo,cedula_doctor,fecha_receta,id_receta) values (11,'001',2,'CED123','2024-03-30 00:00:00',0);
-- a purchase with its batch and one without
insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento,cod_provedor,num_pedido,observaciones_factura) values (12,'001','M','2024-03-02 09:00:00','COM','P1','F-77','factura 77');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,existencia_articulo) values (12,'001',1,'CTRL1',10,10);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,existencia_articulo,observaciones) values (12,'001',2,'CTRL2',20,20,'caja golpeada');
insert into movimientos_control_recetas (id_movimiento,sucursal,id_articulo,lote_recibido,fecha_caducidad) values (12,'001',1,'L-555','12/2026');
insert into movimientos_control_recetas (id_movimiento,sucursal,id_articulo,lote_recibido,fecha_caducidad) values (12,'001',2,'','');
-- midnight after the final date is out
insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,cod_movimiento) values (13,'001','V','2024-04-01 00:00:00','V01');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,existencia_articulo) values (13,'001',1,'CTRL1',-5,4);
insert into movimientos_control_recetas (id_movimiento,sucursal,id_articulo,cedula_doctor,fecha_receta,id_receta) values (13,'001',1,'CED123','2024-03-30 00:00:00',999);
