% The host sees the module's answer to an ambiguous command name.
lmqfunc('Get')
