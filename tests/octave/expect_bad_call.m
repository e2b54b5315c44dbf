function expect_bad_call(inputs, nout, identifier, message)
  % Calls Velmora with the given inputs and nout results and checks that
  % the call ends in an error with this identifier ('' for none) whose
  % message contains the given text, and that nothing was printed first.
  results = cell(1, nout);
  failed = false;
  if nout == 0
    printed = evalc('Velmora(inputs{:});', 'failed = true;');
  else
    printed = evalc('[results{:}] = Velmora(inputs{:});', 'failed = true;');
  end
  [actualMessage, actualIdentifier] = lasterr();
  assert(failed, 'no error; expected "%s"', message);
  assert(strcmp(actualIdentifier, identifier), ...
         'identifier "%s" instead of "%s" for "%s"', actualIdentifier, ...
         identifier, actualMessage);
  assert(~isempty(strfind(actualMessage, message)), ...
         'message "%s" does not contain "%s"', actualMessage, message);
  assert(isempty(printed), 'the failed call printed "%s"', printed);
end
