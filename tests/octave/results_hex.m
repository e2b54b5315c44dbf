function h = results_hex(results)
  % The bits of a call's results as hex text, each matrix row by row (the
  % sampler's own order), in the layout api_results gives.
  h = struct('PHI', {{}}, 'THETA', {{}}, 'LOGLIK', '', 'ALPHAOUT', {{}}, ...
             'BETAOUT', '');
  n = numel(results);
  if n >= 1, h.PHI = cellfun(@row_major_hex, results{1}, 'UniformOutput', false); end
  if n >= 2, h.THETA = cellfun(@row_major_hex, results{2}, 'UniformOutput', false); end
  if n >= 3, h.LOGLIK = row_major_hex(results{3}); end
  if n >= 4, h.ALPHAOUT = cellfun(@row_major_hex, results{4}, 'UniformOutput', false); end
  if n >= 5, h.BETAOUT = row_major_hex(results{5}); end
end

function h = row_major_hex(matrix)
  values = matrix.';
  h = reshape(lower(num2hex(values(:))).', 1, []);
end
