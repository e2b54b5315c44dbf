% Calls outside the sampler's domain each end in a clear error under the
% identifier Velmora:badInput, before anything is printed, and Octave keeps
% running; calls that are odd but defined run.
use_velmora('joint');
bad = 'Velmora:badInput';
c = velmora_case();   % NW = 5, ND = 4, NC = 2, TC = [2 1], 14 tokens
inputs = velmora_inputs(c);

% Each row: input position, the value put there, the text the message
% must contain.
badInputs = {
  1,  true(1, 14),               'WS must be a real, full array of class double, single or an integer class; it is of class logical'
  1,  repmat(struct('a', 1), 1, 14), 'WS must be a real, full array of class double, single or an integer class; it is of class struct'
  2,  complex(c.DS, 0),          'DS must be a real, full array of class double, single or an integer class; it is complex'
  2,  complex(int32(c.DS), int32(0)), 'DS must be a real, full array of class double, single or an integer class; it is complex'
  3,  sparse(c.DC),              'DC must be a real, full array of class double, single or an integer class; it is sparse'
  4,  'ab',                      'TC must be a real, full array of class double, single or an integer class; it is of class char'
  4,  {2, 1},                    'TC must be a real, full array of class double, single or an integer class; it is of class cell'
  5,  {5},                       'NW must be a real number; it is of class cell'
  5,  [],                        'NW is empty'
  5,  zeros(1, 0),               'NW is empty'
  9,  0.1 + 1i,                  'BETA must be a real number; it is complex'
  9,  sparse(0.1),               'BETA must be a real number; it is sparse'
  13, 'x',                       'SEED must be a real number; it is of class char'
  13, @sin,                      'SEED must be a real number; it is of class function_handle'
  5,  NaN,                       'NW = nan is not finite'
  6,  Inf,                       'ND = inf is not finite'
  10, -Inf,                      'N = -inf is not finite'
  12, 3e9,                       'LAG = 3000000000 is not finite or lies outside the int range'
  13, -2147483649,               'SEED = -2147483649 is not finite or lies outside the int range'
  7,  0,                         'NC = 0: there must be at least one class'
  7,  0.9,                       'NC = 0.9: there must be at least one class'
  7,  -2,                        'NC = -2: there must be at least one class'
  5,  -1,                        'NW = -1 is negative'
  6,  -1,                        'ND = -1 is negative'
  10, -1,                        'N = -1 is negative'
  11, -3,                        'NS = -3 is negative'
  7,  3,                         'TC has 2 entries but NC = 3 classes need one each'
  4,  [2 -1],                    'TC(2) = -1 is negative'
  4,  [NaN 1],                   'TC(1) = nan is not finite'
  4,  [2 Inf],                   'TC(2) = inf is not finite'
  4,  [0 0],                     'NT = 0'
  4,  [2^30 2^30],               'NT = 2147483648 topics, more than 2^31-1'
  4,  int64([2 -1]),             'TC(2) = -1 is negative'
  4,  uint32([2 2^32-1]),        'TC(2) = 4294967295 is not finite or lies outside the int range'
  4,  single([NaN 1]),           'TC(1) = nan is not finite'
  5,  2^30,                      'NW*NT = 1073741824*3 exceeds 2^31-1'
  6,  2^30,                      'ND*NT = 1073741824*3 exceeds 2^31-1'
  8,  [0.5 0.5 0],               'ALPHA must be a cell array with one alpha vector per class; it is of class double'
  8,  {},                        'ALPHA has 0 cells but NC = 2 classes need one each'
  8,  {[0.5 0.5 0]},             'ALPHA has 1 cells but NC = 2 classes need one each'
  8,  {[0.5 0.5 0], int8([1 1 1])}, 'ALPHA{2} must be a real, full double array; it is of class int8'
  8,  {complex([1 1 1]), [1 1 1]},  'ALPHA{1} must be a real, full double array; it is complex'
  8,  {[], [1 1 1]},             'ALPHA{1} has 0 entries but NT = 3 topics need one each'
  8,  {[1 1 1], [1 1]},          'ALPHA{2} has 2 entries but NT = 3 topics need one each'
  8,  {{}, [1 1 1]},             'ALPHA{1} must be a real, full double array; it is of class cell'
  3,  [1 2 2],                   'DC has 3 entries but ND = 4 documents need one each'
  3,  [1 3 2 1],                 'DC(2) = 3 is not a class number in 1..NC (NC = 2)'
  3,  [1 2 0.5 1],               'DC(3) = 0.5 is not a class number in 1..NC (NC = 2)'
  3,  [1 2 2 NaN],               'DC(4) = nan is not a class number in 1..NC (NC = 2)'
  3,  uint8([1 2 3 1]),          'DC(3) = 3 is not a class number in 1..NC (NC = 2)'
  3,  single([1 2 2 0.5]),       'DC(4) = 0.5 is not a class number in 1..NC (NC = 2)'
  1,  [c.WS(1:3) 6 c.WS(5:end)], 'WS(4) = 6 is not a word number in 1..NW (NW = 5)'
  1,  [0 c.WS(2:end)],           'WS(1) = 0 is not a word number in 1..NW (NW = 5)'
  1,  [1 -0.5 c.WS(3:end)],      'WS(2) = -0.5 is not a word number in 1..NW (NW = 5)'
  1,  [c.WS(1:13) Inf],          'WS(14) = inf is not a word number in 1..NW (NW = 5)'
  1,  [c.WS(1:13) NaN],          'WS(14) = nan is not a word number in 1..NW (NW = 5)'
  2,  [c.DS(1:2) 5 c.DS(4:end)], 'DS(3) = 5 is not a document number in 1..ND (ND = 4)'
  2,  [c.DS(1:13) 0.99],         'DS(14) = 0.99 is not a document number in 1..ND (ND = 4)'
  1,  int32([c.WS(1:3) 6 c.WS(5:end)]), 'WS(4) = 6 is not a word number in 1..NW (NW = 5)'
  1,  int8([c.WS(1:4) -1 c.WS(6:end)]), 'WS(5) = -1 is not a word number in 1..NW (NW = 5)'
  1,  single([c.WS(1:13) Inf]),  'WS(14) = inf is not a word number in 1..NW (NW = 5)'
  2,  [uint64(c.DS(1:13)) intmax('uint64')], 'DS(14) = 18446744073709551615 is not a document number in 1..ND (ND = 4)'
  2,  [int64(c.DS(1:2)) intmin('int64') int64(c.DS(4:end))], 'DS(3) = -9223372036854775808 is not a document number in 1..ND (ND = 4)'
  % The priors: a beta that is not positive, or an alpha entry below 0, and
  % either one not finite, gives no defined draw.
  9,  0,                         'BETA = 0 is not positive; beta must be a positive number'
  9,  -0.1,                      'BETA = -0.1 is not positive'
  9,  NaN,                       'BETA = nan is not finite'
  9,  [Inf 0.1],                 'BETA = inf is not finite'
  9,  int8(-1),                  'BETA = -1 is not positive'
  8,  {[0.5 -0.5 0], [0.4 0.6 0.3]}, 'ALPHA{1}(2) = -0.5 is negative; alpha entries must be finite numbers of 0 or more'
  8,  {[0.5 0.5 0], [0.4 0.6 NaN]},  'ALPHA{2}(3) = nan is not finite'
  8,  {[0.5 0.5 -Inf], [0.4 0.6 0.3]}, 'ALPHA{1}(3) = -inf is not finite'
  8,  {[0.5 0.5 0], [Inf 0.6 0.3]},  'ALPHA{2}(1) = inf is not finite'
};
for k = 1:size(badInputs, 1)
  call = inputs;
  call{badInputs{k, 1}} = badInputs{k, 2};
  expect_bad_call(call, 5, bad, badInputs{k, 3});
end

% Rows that need more than one input changed.
function call = with_inputs(call, varargin)
  for k = 1:2:numel(varargin)
    call{varargin{k}} = varargin{k + 1};
  end
end
hostile = {
  % A class with tokens but no open topic: class 3 of TC = [0 1 0].
  with_inputs(inputs, 3, [2 2 3 3], 4, [0 1 0], 7, 3, 8, {[0 0.5], [0 0.5], [0 0.5]}), ...
      'documents of class 3 hold tokens (token 7 is in document 3) but the class has no open topic: TC(1) + TC(3) = 0'
  % Class 1 with tokens and an empty shared block.
  with_inputs(inputs, 4, [0 2]), ...
      'documents of class 1 hold tokens (token 1 is in document 1) but the shared block has no topic: TC(1) = 0'
  % More iterations than an int counts.
  with_inputs(inputs, 10, 2e9, 11, 1, 12, 2e9), 'N + NS*LAG = 2000000000 + 1*2000000000 lies outside the int range'
  with_inputs(inputs, 10, 0, 11, 2, 12, -2e9), 'N + NS*LAG = 0 + 2*-2000000000 lies outside the int range'
  % Too few inputs, at the least two and at the most twelve.
  inputs(1:12), 'Velmora needs 13 inputs (WS, DS, DC, TC, NW, ND, NC, ALPHA, BETA, N, NS, LAG, SEED) but got 12'
  inputs(1:2), 'needs 13 inputs'
};
for k = 1:size(hostile, 1)
  expect_bad_call(hostile{k, 1}, 5, bad, hostile{k, 2});
end
expect_bad_call({}, 1, bad, 'needs 13 inputs');
expect_bad_call({1}, 0, bad, 'needs 13 inputs');
expect_bad_call(inputs, 6, bad, 'Velmora gives 5 results (PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT) but 6 were requested');

% Odd but defined calls run: LAG = 0 or negative (no sample is ever
% stored), the least positive beta and alpha vectors of zeros, -0 and
% entries beyond NT that are not numbers, a document without tokens, index
% vectors and scalars of other numeric classes, non-scalar scalars (only
% the first element is read).
defined = {
  with_inputs(inputs, 12, 0)
  with_inputs(inputs, 12, -4)
  with_inputs(inputs, 9, realmin() * eps())
  with_inputs(inputs, 8, {[0 0 0], [-0 0.6 0 NaN]})
  with_inputs(inputs, 3, [1 2 2 1 2], 6, 5)
  with_inputs(inputs, 1, uint16(c.WS), 2, single(c.DS), 3, int8(c.DC), 4, uint64(c.TC))
  with_inputs(inputs, 5, int32(5), 7, uint8(2), 13, true, 10, single(12))
  with_inputs(inputs, 5, [5 -1], 11, [2; NaN])
};
for k = 1:numel(defined)
  results = cell(1, 5);
  printed = evalc('[results{:}] = Velmora(defined{k}{:});');
  assert(~isempty(strfind(printed, 'Arguments:')), 'defined call %d printed no banner', k);
  assert(isequal(size(results{5}), [1 1]), 'defined call %d gave no BETAOUT', k);
end

% After all of that Octave still runs the plain call to the same bits.
[results, text] = call_velmora(c);
assert_same_bits(results_hex(results), api_results(c, 'joint'), 'the call after the hostile ones');
