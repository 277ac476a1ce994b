// The node build reads the machine's own files (NODERAWFS) and environment,
// so GULPORA_ASSETS, HOME and XDG_DATA_HOME mean what they mean natively.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  for (var k in process.env) ENV[k] = process.env[k];
});
