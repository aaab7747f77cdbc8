[Remap]
x = x

[Defaults]
command.time = 15
command.buffer.time = 1

;-| Moves |-
[Command]
name = "QCF_x" ;fireball
command = ~D, DF, F, x
time = 15

[Command]
name = "FF"
command = F, F

[Command]
name = "a"
command = a

[Statedef -1]

;Fireball
[State -1, Fireball]
type = ChangeState
value = 1000
triggerall = command = "QCF_x"
trigger1 = statetype = S
trigger1 = ctrl

;Run
[State -1, Run Fwd]
type = ChangeState
value = 100
trigger1 = command = "FF"
