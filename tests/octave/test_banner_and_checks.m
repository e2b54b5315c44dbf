% The argument banner byte for byte, and the two checks on WS and DS: their
% messages, their order, and that a failed call prints nothing.
use_velmora('joint');

% NC = 2 with a third TC entry that is not read, NW = 99.9, SEED = 3, and
% no iteration, so the banner is all that is printed.
c = velmora_case();
c.TC = [3 2 7];
c.ALPHA = {[0.5 0.5 0.5 0 0], [0.5 0.5 0.5 0.2 0.2]};
c.NW = 99.9;
c.SEED = 3;
c.N = 0;
c.NS = 0;
[~, text] = call_velmora(c);
expected = [ ...
  "Arguments:\n" ...
  "Number of words      NW = 99\n" ...
  "Number of docs       ND = 4\n" ...
  "Number of topics     NT = 5\n" ...
  "Number of topics class 0: 3\n" ...
  "Number of topics class 1: 2\n" ...
  "Number of cases      NC = 2\n" ...
  "Number of burnin iterations N = 0\n" ...
  "Number of samples: 0\n" ...
  "Iternations between samples: 3\n" ...
  "Seed number            = 3\n" ...
  "Number of tokens       = 14\n"];
assert(strcmp(text, expected), 'banner:\n%s', text);

% The seed is printed as given (truncated), not as the generator's seed.
c.SEED = -4.5;
[~, text] = call_velmora(c);
assert(~isempty(strfind(text, "Seed number            = -4\n")), 'seed line:\n%s', text);

% The two checks, each with its fixed message and no identifier, made
% before anything else is looked at: two inputs are enough, and neither
% the type of WS nor the other inputs matter.
good = velmora_inputs(velmora_case());
empty = 'Velmora: WS vector is empty';
mismatch = 'Velmora: WS and DS vectors should have same number of entries';
expect_bad_call({[], 1}, 1, '', empty);
expect_bad_call({zeros(0, 3), []}, 1, '', empty);
expect_bad_call({{}, 1:3}, 1, '', empty);
expect_bad_call([{[]}, good(2:end)], 1, '', empty);
expect_bad_call({1:6, 1:5}, 1, '', mismatch);
expect_bad_call([{1:6, ones(5, 1)}, good(3:end)], 1, '', mismatch);
expect_bad_call({int8(1:6), 'abcde', 'not', 'read'}, 1, '', mismatch);
% The empty check comes first: both fail, the first message is given.
expect_bad_call({[], 1:5}, 1, '', empty);
% They come before the count of inputs and of results.
expect_bad_call({[], 1:5}, 7, '', empty);
expect_bad_call({1:6, 1:5, 1}, 1, '', mismatch);

% Where the count check fails on an array of a class that holds no numbers
% (a struct, a cell, a function handle), the message names its class
% instead; an empty one is still "WS vector is empty".
bad = 'Velmora:badInput';
kind = 'must be a real, full array of class double, single or an integer class; it is of class';
expect_bad_call({struct('a', 1), 1:5}, 1, bad, ['WS ' kind ' struct']);
expect_bad_call([{@sin}, good(2:end)], 5, bad, ['WS ' kind ' function_handle']);
expect_bad_call({{1, 2}, 1:5}, 1, bad, ['WS ' kind ' cell']);
expect_bad_call({1:6, struct('a', {1, 2})}, 1, bad, ['DS ' kind ' struct']);
expect_bad_call({1:6, @cos}, 1, bad, ['DS ' kind ' function_handle']);
expect_bad_call({struct('a', {}), 1:5}, 1, '', empty);
