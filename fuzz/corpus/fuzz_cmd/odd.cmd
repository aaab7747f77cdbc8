; only comments

[command]
Name = hold
time = 9
COMMAND=/F ;x
[Command]
name = "open[statedef -1][State -1]VALUE=200[State -1, var]type = VarSetvalue = 3 ; v[State 200, other]value = 9[Statedef 5000]type = S