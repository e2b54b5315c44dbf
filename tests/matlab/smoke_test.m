function smoke_test()
% The MEX function in MATLAB itself, for the workflows of .github/workflows
% (macOS on Intel, 32-bit Windows), which need a MATLAB licence and have
% not been run on this project's machines. Velmora must be on the path.
% docs/matlab.md's worked example: its banner, its result shapes and values;
% the two fixed checks; a bad input; a 14th input that is not a struct.
% Errors end the script; it prints "smoke test passed" at the end.
WS = [1 2 1 3 4 3 4 2];
DS = [1 1 1 2 2 3 3 3];
DC = [1 2 2];
TC = [2 1];
ALPHA = {[0.5 0.5 0], [0.5 0.5 0.5]};
text = evalc('[PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT] = Velmora(WS, DS, DC, TC, 4, 3, 2, ALPHA, 0.1, 20, 2, 5, 1);');
assert(~isempty(strfind(text, sprintf('Number of words      NW = 4\n'))), 'banner:\n%s', text);
assert(~isempty(strfind(text, sprintf('Obtain sample: 2/2, beta=1.546452\n'))), 'sample lines:\n%s', text);
assert(iscell(PHI) && isequal(size(PHI), [2 1]) && isequal(size(PHI{1}), [4 3]), 'PHI');
assert(iscell(THETA) && isequal(size(THETA{2}), [3 3]) && THETA{2}(1, 3) == 0, 'THETA');
assert(isequal(size(LOGLIK), [20 1]), 'LOGLIK');
assert(abs(ALPHAOUT{1}(1) - 2.7663) < 1e-4 && abs(ALPHAOUT{2}(3) - 3.7653) < 1e-4, 'ALPHAOUT');
assert(abs(BETAOUT - 1.5465) < 1e-4, 'BETAOUT');

expect_error({[], 1}, '', 'WS vector is empty');
expect_error({1:6, 1:5}, '', 'WS and DS vectors should have same number of entries');
expect_error({WS, DS, DC, TC, 4, 3, 2, ALPHA, -0.1, 20, 2, 5, 1}, 'Velmora:badInput', 'BETA = -0.1 is not positive');

[~, ~, ~, ~, again] = Velmora(WS, DS, DC, TC, 4, 3, 2, ALPHA, 0.1, 20, 2, 5, 1, 7, 'ignored');
assert(isequal(again, BETAOUT), 'a 14th input that is not a struct changed the result');
fprintf('smoke test passed\n');
end

function expect_error(inputs, identifier, message)
try
  Velmora(inputs{:});
catch caught
  assert(strcmp(caught.identifier, identifier), 'identifier %s', caught.identifier);
  assert(~isempty(strfind(caught.message, message)), 'message %s', caught.message);
  return;
end
error('smoke:noError', 'no error; expected "%s"', message);
end
