update generales set sucursal_matriz = '001', numero_sucursal = '001', hora_inicio_nuevo_dia = '1900-01-01 00:00:00';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into sucursales (id_sucursal,nombre) values ('002','NORTE');
insert into clientes_monedero (id_tarjeta,num_cliente,sucursal,nombre) values ('0005',7,'001','ANA LOPEZ');
insert into movimientos_monedero (id_movimiento,sucursal,fecha,id_monedero,nombre_opera,importe,saldo) values (1500,'001','2024-03-05 10:00:00','0005','ACUMULA',25,25);
insert into movimientos_monedero (id_movimiento,sucursal,fecha,id_monedero,nombre_opera,importe,saldo) values (1510,'002','2024-03-06 11:00:00','0005','REDIME',-10,15);
-- a card without holder
insert into movimientos_monedero (id_movimiento,sucursal,fecha,id_monedero,nombre_opera,importe,saldo) values (1520,'001','2024-03-07 12:00:00','0010','ACUMULA',5,5);
-- outside the range 0005 to 0010 although "00070" sorts between them as text
insert into movimientos_monedero (id_movimiento,sucursal,fecha,id_monedero,nombre_opera,importe,saldo) values (1530,'001','2024-03-07 13:00:00','00070','ACUMULA',9,9);
insert into movimientos_monedero (id_movimiento,sucursal,fecha,id_monedero,nombre_opera,importe,saldo) values (1540,'001','2024-03-07 13:00:00','9999','ACUMULA',1,1);
