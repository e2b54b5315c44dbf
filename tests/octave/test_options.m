% The optional 14th input, OPTIONS: the minka alpha step through it gives
% the C++ interface's bits in both builds; a bad OPTIONS is refused before
% anything is printed; the defined step's guard warns once, under the
% identifier Velmora:alphaStep.
c = velmora_case();
c.N = 21;
c.NS = 2;
c.LAG = 2;
minka = c;
minka.extra = {struct('alphaStep', 'minka')};
for build = {'joint', 'perClass'}
  use_velmora(build{1});
  [results, text, warned] = call_velmora(minka);
  [api, apiText] = api_results(c, build{1}, 'minka');
  assert_same_bits(results_hex(results), api, [build{1} ' build, minka']);
  assert(strcmp(text, apiText), '%s build, minka: the printed text differs', build{1});
  assert(isempty(warned), '%s build, minka: warned %s', build{1}, warned);
  defined = results_hex(call_velmora(c));
  assert(~isequal(defined.ALPHAOUT, api.ALPHAOUT), '%s: minka gave the defined alpha', build{1});
end

use_velmora('joint');
inputs = velmora_inputs(c);
bad = {
  [struct('alphaStep', 'minka'), struct('alphaStep', 'minka')], 'it is a 1x2 struct array'
  struct('alphaStep', 'Minka'),              'OPTIONS.alphaStep must be ''defined'' or ''minka'''
  struct('alphaStep', 3),                    'OPTIONS.alphaStep must be'
  struct('alphaStep', ['mi'; 'nk']),         'OPTIONS.alphaStep must be'
  struct('kernel', 'fast'),                  'OPTIONS has an unknown field ''kernel''; the known fields are sampler, alphaStep, partitions, threads, optimizeAfter, optimizeEvery and quiet'
  struct('sampler', 'Sparse'),               'OPTIONS.sampler must be ''exact'' or ''sparse'''
  struct('sampler', 'sparse', 'threads', -1), 'OPTIONS.threads must be from 0 to 256, not -1'
  struct('sampler', 'sparse', 'threads', 2.5), 'OPTIONS.threads must be a whole number'
  struct('sampler', 'sparse', 'threads', [1 2]), 'OPTIONS.threads must be a whole number'
  struct('sampler', 'sparse', 'threads', '8'), 'OPTIONS.threads must be a whole number'
  struct('sampler', 'sparse', 'partitions', 257), 'OPTIONS.partitions must be from 1 to 256, not 257'
  struct('sampler', 'sparse', 'partitions', 2, 'threads', 3), 'OPTIONS.threads (3) must not exceed OPTIONS.partitions (2): raise OPTIONS.partitions or lower OPTIONS.threads'
  struct('sampler', 'sparse', 'alphaStep', 'defined'), 'OPTIONS.alphaStep = ''defined'': the sparse sampler re-estimates alpha by OPTIONS.alphaStep = ''minka'' only, or keeps alpha fixed'
  struct('threads', 9),                      'OPTIONS.threads must be from 0 to 8 with the exact sampler (0: the run chooses), not 9'
  struct('partitions', 4),                   'OPTIONS.partitions applies to OPTIONS.sampler = ''sparse'' only'
  struct('quiet', 'yes'),                    'OPTIONS.quiet must be true or false'
  struct('quiet', NaN),                      'OPTIONS.quiet must be true or false'
};
for k = 1:rows(bad)
  expect_bad_call([inputs, bad(k, 1)], 5, 'Velmora:badInput', bad{k, 2});
end

% The 14th input is OPTIONS only when it is a struct: one of another class
% is ignored, and so is every input after the 14th, whatever it holds.
plain = api_results(c, 'joint');
jointMinka = api_results(c, 'joint', 'minka');
ignored = {
  {5}
  {'minka'}
  {struct('alphaStep', 'minka'); 'x'}.'
  {[], @sin}
  [{7}, num2cell(1:6)]
  [{struct()}, repmat({{}}, 1, 6)]
};
for k = 1:numel(ignored)
  extended = c;
  extended.extra = ignored{k};
  count = 13 + numel(ignored{k});
  results = call_velmora(extended);
  if k == 3
    expected = jointMinka;   % the struct is OPTIONS: the minka step
  else
    expected = plain;
  end
  assert_same_bits(results_hex(results), expected, sprintf('%d inputs, case %d', count, k));
end

% Six shared topics at alpha 2 on four tiny documents: the defined step
% would take alpha out of the positive range at its first iteration.
diverging = c;
diverging.TC = [6 0];
diverging.ALPHA = {2 * ones(1, 6), 2 * ones(1, 6)};
for build = {'joint', 'perClass'}
  use_velmora(build{1});
  [results, ~, warned] = call_velmora(diverging);
  assert(strcmp(warned, 'Velmora:alphaStep'), '%s: no alphaStep warning', build{1});
  for k = 1:2
    assert(all(results{4}{k} > 0 & isfinite(results{4}{k})), '%s: ALPHAOUT{%d} left the range', ...
           build{1}, k);
  end
  [api, ~] = api_results(diverging, build{1});
  assert_same_bits(results_hex(results), api, [build{1} ' build, guarded']);
  diverging.extra = {struct('alphaStep', 'minka')};
  [~, ~, warned] = call_velmora(diverging);
  assert(isempty(warned), '%s: minka warned', build{1});
  diverging = rmfield(diverging, 'extra');
end
% The sparse sampler: the C++ interface's bits in both builds, the same on
% any number of threads and quiet or not; its partitions and its default
% alpha step (minka) are part of the result.
for build = {'joint', 'perClass'}
  use_velmora(build{1});
  sparse = c;
  sparse.extra = {struct('sampler', 'sparse', 'threads', 1, 'partitions', 2)};
  [results, text] = call_velmora(sparse);
  [api, apiText] = api_results(c, build{1}, 'minka', 'sparse', 2);
  assert_same_bits(results_hex(results), api, [build{1} ' build, sparse']);
  assert(strcmp(text, apiText), '%s build, sparse: the printed text differs', build{1});
  sparse.extra = {struct('sampler', 'sparse', 'threads', 2, 'partitions', 2, 'quiet', true)};
  [quietResults, quietText] = call_velmora(sparse);
  assert_same_bits(results_hex(quietResults), api, [build{1} ' build, sparse on two threads']);
  assert(isempty(quietText), '%s build, quiet: printed "%s"', build{1}, quietText);
  sparse.extra = {struct('sampler', 'sparse', 'alphaStep', 'minka', 'partitions', int32(2))};
  assert_same_bits(results_hex(call_velmora(sparse)), api, [build{1} ' build, minka named']);
  sparse.extra = {struct('sampler', 'sparse', 'partitions', 1)};
  assert(~isequal(results_hex(call_velmora(sparse)), api), '%s: P = 1 gave the bits of P = 2', build{1});
end

% The exact sampler: quiet prints nothing and changes no bit; its threads
% are the burn-in's.
use_velmora('joint');
quiet = c;
quiet.extra = {struct('quiet', true, 'threads', 3)};
[results, text] = call_velmora(quiet);
assert(isempty(text), 'quiet: printed "%s"', text);
assert_same_bits(results_hex(results), api_results(c, 'joint'), 'exact, quiet');

% Alpha outside a class's open topics is refused for the sparse sampler.
outside = c;
outside.ALPHA = {[0.5 0.5 0.2], [0.4 0.6 0.3]};
expect_bad_call([velmora_inputs(outside), {struct('sampler', 'sparse')}], 5, 'Velmora:badInput', ...
                'ALPHA{1}(3) = 0.2 lies outside class 1''s open topics');
% With OPTIONS, which is not the defined call, the priors must lie where
% the sampler's arithmetic is sound; the defined call takes them as given.
edge = c;
edge.BETA = 1e-320;
expect_bad_call([velmora_inputs(edge), {struct('alphaStep', 'minka')}], 5, 'Velmora:badInput', ...
                'BETA = 9.99988867182683e-321 lies outside the range where the sampler''s arithmetic is sound; with OPTIONS, beta must be from 1e-15 to 1e+06');
call_velmora(edge);
% A 14th input that is not a struct is no OPTIONS: the call is the defined one.
inputs = [velmora_inputs(edge), {7}];
evalc('Velmora(inputs{:});');
edge = c;
edge.ALPHA{2}(1) = 2e9;
expect_bad_call([velmora_inputs(edge), {struct()}], 5, 'Velmora:badInput', ...
                'ALPHA{2}(1) = 2000000000 lies outside the range where the sampler''s arithmetic is sound; with OPTIONS, alpha entries must be 0 or from 1e-15 to 1e+06');
printf('OPTIONS and the alpha step guard behave\n');
