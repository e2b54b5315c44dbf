function expect_bad_infer(inputs, nout, message)
  % Calls VelmoraInfer with the given inputs and nout results and checks
  % that the call ends in the error VelmoraInfer:badInput whose message
  % contains the given text, and that nothing was printed.
  results = cell(1, nout);
  failed = false;
  printed = evalc('[results{:}] = VelmoraInfer(inputs{:});', 'failed = true;');
  [actualMessage, actualIdentifier] = lasterr();
  assert(failed, 'no error; expected "%s"', message);
  assert(strcmp(actualIdentifier, 'VelmoraInfer:badInput'), ...
         'identifier "%s" for "%s"', actualIdentifier, actualMessage);
  assert(~isempty(strfind(actualMessage, message)), ...
         'message "%s" does not contain "%s"', actualMessage, message);
  assert(isempty(printed), 'the failed call printed "%s"', printed);
end
