; Sample's commands.
;
; Two halves: the [Command] blocks give names to button presses and joystick motions,
; and the [State -1, ...] entries at the end start moves when those commands come in.
; Command names are case-sensitive and are what triggers test with command = "name".
;
; Motion symbols: the directions B, DB, D, DF, F, UF, U, UB and the buttons a, b, c,
; x, y, z, s. "/" means held, "~" released, "$" any of the three directions on that
; side (so $D is D, DB or DF), "+" buttons pressed together.

[Remap]
x = x
y = y
z = z
a = a
b = b
c = c
s = s

[Defaults]
; Ticks allowed to enter a whole command, and ticks it stays detected afterwards.
command.time = 15
command.buffer.time = 1

;-| Special motions |--------------------------------------------------------
; Down, down-forward, forward and x: the classic fireball motion. Nothing uses it
; yet; give it a state of its own and an entry in [Statedef -1] to make a special.
[Command]
name = "QCF_x"
command = ~D, DF, F, x
time = 15

;-| Buttons |----------------------------------------------------------------
; x and y punch, a and b kick (see [Statedef -1] below).
[Command]
name = "x"
command = x
time = 1

[Command]
name = "y"
command = y
time = 1

[Command]
name = "a"
command = a
time = 1

[Command]
name = "b"
command = b
time = 1

; Two punches together break a fall; the engine's common states test "recovery".
[Command]
name = "recovery"
command = x+y
time = 1

;-| Held directions |--------------------------------------------------------
; The engine's common states walk, crouch, jump and guard with these four.
[Command]
name = "holdfwd"
command = /$F
time = 1

[Command]
name = "holdback"
command = /$B
time = 1

[Command]
name = "holdup"
command = /$U
time = 1

[Command]
name = "holddown"
command = /$D
time = 1

;-| Moves |------------------------------------------------------------------
; Read every tick; the first entry whose triggers hold changes the state. Put special
; moves above the normal attacks so they win when both commands are in.
[Statedef -1]

; Punch: x or y, standing and free to act.
[State -1, Punch]
type = ChangeState
value = 200
triggerall = command = "x" || command = "y"
trigger1 = statetype = S
trigger1 = ctrl

; Kick: a or b, standing and free to act.
[State -1, Kick]
type = ChangeState
value = 210
triggerall = command = "a" || command = "b"
trigger1 = statetype = S
trigger1 = ctrl
